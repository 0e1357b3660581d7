wq_bench(encircle_bench wq_sim)
