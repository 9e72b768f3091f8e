within Lib;
model A parameter Real k = 2; end A;
