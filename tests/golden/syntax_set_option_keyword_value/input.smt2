(set-option :x :y)
