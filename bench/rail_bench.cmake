wq_bench(rail_bench wq_sim)
