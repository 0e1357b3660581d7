wq_bench(attack_bench wq_sim)
