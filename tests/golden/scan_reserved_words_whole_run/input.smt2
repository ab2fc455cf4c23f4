(assert (f asserts Assert assert2 reset !x !! _x __ check-sat-assuming |assert|))
