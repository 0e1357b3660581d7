wq_bench(culture_art_bench wq_hud)
