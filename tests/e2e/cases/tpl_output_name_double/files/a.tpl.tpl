spackage C
sep = ", "
nl = "a\nb"
n = 42
t() ::= <<x>>
end C;
