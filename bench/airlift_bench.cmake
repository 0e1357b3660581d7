wq_bench(airlift_bench wq_hud)
