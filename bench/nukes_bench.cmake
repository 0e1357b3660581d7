wq_bench(nukes_bench wq_sim)
