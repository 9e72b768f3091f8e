spackage L

lm1(list<String> xs) ::= 'user'

f(list<String> xs) ::= '<xs : '[<it>]' ; separator=",">'

lm_(String s) ::= 'u<s>'

lm_1a(String s) ::= 'v<s>'

fun_x(String s) ::= 'w<s>'

emptyText(String s) ::= 'e<s>'

end L;
