// The call of ext is evaluated while the model is flattened; its library is
// missing, so the build fails and the call stays as written.
model X5
  function ext
    input Real u;
    output Integer id;
    external "C" id = myExtInit(u) annotation(Library = "NoSuchLib");
  end ext;
  parameter Real p = 2;
  Integer tid;
  Real y;
equation
  when initial() then
    tid = ext(p);
  end when;
  y = tid;
end X5;
