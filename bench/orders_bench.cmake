wq_bench(orders_bench wq_sim)
