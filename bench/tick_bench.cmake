wq_bench(tick_bench wq_sim)
