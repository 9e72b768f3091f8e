spackage P
t(String s) ::= x
end P;
