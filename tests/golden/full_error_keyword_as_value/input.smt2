(set-option :k :v)
