(assert ((_ extract hi 0) v))
