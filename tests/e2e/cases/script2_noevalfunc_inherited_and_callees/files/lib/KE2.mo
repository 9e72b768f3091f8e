package E0
  function fd
    input Real x;
    output Real y;
  external "C" y = fd(x) annotation(Library = "fd");
  end fd;
end E0;
package E1
  extends E0;
end E1;
