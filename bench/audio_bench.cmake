wq_bench(audio_bench wq_audio)
