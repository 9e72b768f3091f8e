spackage K
String(String s) ::= 'v<s>'
end K;
