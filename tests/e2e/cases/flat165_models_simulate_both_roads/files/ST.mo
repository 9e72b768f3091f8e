// String() of an Integer and of an enumeration inside functions, of an
// enumeration, a relation and a Boolean in the model.
package ST
  type Color = enumeration(red, green, blue);
  function si
    input Integer k;
    output String s;
  algorithm
    s := String(k);
  end si;
  function se
    input Color c;
    output String s;
  algorithm
    s := String(c);
  end se;
  model A
    Integer k = if time < 0.5 then 1 else 2;
    Color c = if time < 0.5 then Color.green else Color.blue;
    Boolean b = time > 0.5;
  equation
    assert(time < 0.55, "i=" + si(k) + " e=" + se(c) + " c=" + String(c) + " rel=" + String(time > 0.5) + " var=" + String(b));
  end A;
end ST;
