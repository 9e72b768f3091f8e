spackage Quillet

package TplAbsyn
  type Ident = String;
  type TypedIdents = list<tuple<Ident, PathIdent>>;
  uniontype PathIdent
    record IDENT
      Ident ident;
    end IDENT;
    record PATH_IDENT
      Ident ident;
      PathIdent path;
    end PATH_IDENT;
  end PathIdent;
end TplAbsyn;

/* a comment /* nested */ */
sep = ", "
n = 42

pathIdent(PathIdent) ::=
  case IDENT() then ident
  case PATH_IDENT() then '<ident>.<pathIdent(path)>'

typedIdents(TypedIdents decls) ::=
  (decls of (id, pid) : '<pathIdent(pid)> <id>;' ; separator = "\n")

textBlock(String s) ::= <<
  begin
    <s>
  end
>>

end Quillet;
