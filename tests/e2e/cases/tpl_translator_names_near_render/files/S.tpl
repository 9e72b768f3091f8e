spackage S

smf_x(String s) ::= 'user'

h(String s) ::= '<s : 'q<it>'>'

smf1(String s) ::= 'n<s>'

fun__1(String s) ::= 'm<s>'

end S;
