// A field modifier next to a binding to another record component that has
// no value gives the field twice (the binding's equation gives it too), as
// with a record binding that has a value.
record R Real x; Real y; end R;
model T
  R r3(x = time, y = 2);
  R r19(x = 1) = r3;
end T;
