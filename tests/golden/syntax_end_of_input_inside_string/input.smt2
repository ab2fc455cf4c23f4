(set-info :source "abc
