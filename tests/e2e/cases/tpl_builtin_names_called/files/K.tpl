spackage K

abs(String s) ::= 'v<s>'
sqrt(String s) ::= 'v<s>'
sin(String s) ::= 'v<s>'
cat(String s) ::= 'v<s>'
floor(String s) ::= 'v<s>'
delay(String s) ::= 'v<s>'
fill(String s) ::= 'v<s>'
time(String s) ::= 'v<s>'
print(String s) ::= 'v<s>'
listLength(String s) ::= 'v<s>'
Block(String s) ::= 'v<s>'
types(String s) ::= 'v<s>'
type_(String s) ::= 'v<s>'
Der(String s) ::= 'v<s>'
_end(String s) ::= 'v<s>'

end K;
