spackage K
type(String model) ::= 't <model>'
end K;
