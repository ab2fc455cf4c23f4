(assert (let () p))
