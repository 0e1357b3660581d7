wq_bench(hash_bench wq_sim)
