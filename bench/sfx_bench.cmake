wq_bench(sfx_bench wq_audio)
