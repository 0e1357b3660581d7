wq_bench(culture_pager_bench wq_hud)
