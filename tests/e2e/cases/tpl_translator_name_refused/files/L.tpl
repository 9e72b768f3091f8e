spackage L lm_1(list<String> xs) ::= 'user' f(list<String> xs) ::= '<xs : '[<it>]' ; separator=",">' end L;
