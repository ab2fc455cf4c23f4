(declare-datatypes () ((Color red green)))
