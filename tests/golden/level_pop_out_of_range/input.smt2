(push 1)
(pop 4294967297)
