// The size rule holds for the bindings nested in an array component's
// modifier too: here the start values of one field.
model A parameter Real s = 0; end A;
model M A c[2](s(start={1,2,3})); end M;
