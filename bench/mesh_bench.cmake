wq_bench(mesh_bench wq_render)
