(set-info :x #b01)
