wq_bench(bot_match_bench wq_sim)
