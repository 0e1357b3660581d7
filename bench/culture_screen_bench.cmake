wq_bench(culture_screen_bench wq_hud)
