within A.B;
package P
  import C.D;
  function f
    input Real u;
  algorithm
    u := 2.5;
  end f;
end P;
