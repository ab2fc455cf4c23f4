(declare-datatype T ((a (s Int)) (b (s Int))))
