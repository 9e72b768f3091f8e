// On the model road the library's classes are translated ahead: a class
// nested in a file whose text a syntax error skipped is refused all the same.
model M
  L.Sub.Fine f;
  L.Sub.Bad b;
end M;
