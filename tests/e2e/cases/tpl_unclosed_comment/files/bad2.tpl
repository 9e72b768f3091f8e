spackage P
  /* never closed
t() ::= 'x'
end P;
