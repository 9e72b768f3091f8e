package P
  type E = enumeration(a, b);
  connector CE = E;
  model M
    CE c;
  equation
    c = E.a;
  end M;
end P;
