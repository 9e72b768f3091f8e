spackage P
a(String s, Integer it) ::= s
	b(String s) s
end Q;
