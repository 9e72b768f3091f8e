// A class nested in a package beside an unrelated top-level class of the
// same name whose classes have another coordinate system: the graphics
// conversion of the nested class must resolve its types in its own package.
#pragma once

namespace testsupport {

inline const char* const nestedGraphicsModel = R"(
package Top
  package P
    model M
      Sub.A a1 annotation(extent=[0, 0; 20, 20]);
      Sub.B b1 annotation(extent=[0, 0; 20, 20]);
    end M;
    package Sub
      model A annotation(Coordsys(extent=[-50, -50; 50, 50])); end A;
      model B annotation(Coordsys(extent=[-50, -50; 50, 50])); end B;
    end Sub;
  end P;
end Top;
package M
  package Sub
    model A annotation(Coordsys(extent=[-10, -10; 10, 10])); end A;
  end Sub;
end M;
)";

}  // namespace testsupport
