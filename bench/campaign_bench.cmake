wq_bench(campaign_bench wq_hud)
