// An enumeration type is no conversion function: E(2) is refused with a
// message.
package P
  type Level = enumeration(low, mid, high);
  model M
    Level c = Level(2);
  end M;
end P;
model Top
  P.M m;
end Top;
