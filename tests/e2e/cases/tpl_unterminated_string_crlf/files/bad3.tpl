spackage P
c = "abc
end P;
