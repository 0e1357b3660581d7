wq_bench(fortress_bench wq_sim)
