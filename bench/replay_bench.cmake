wq_bench(replay_bench wq_app)
