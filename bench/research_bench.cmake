wq_bench(research_bench wq_hud)
