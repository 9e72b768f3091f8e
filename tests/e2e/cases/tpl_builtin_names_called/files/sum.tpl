spackage sum

t(String s) ::= 'v<s>'

end sum;
