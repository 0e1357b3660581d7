wq_bench(air_bench wq_sim)
