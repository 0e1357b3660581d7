wq_bench(map_bench wq_sim)
