spackage Option

t(String s) ::= 'v<s>'

end Option;
