// A modifier of an array of components hands each element its part, so its
// binding must have the array's size: a third value for two components is
// an error, not dropped.
model A parameter Real k = 0; end A;
model M A c[2](k={1,2,3}); end M;
