model T extends Modelica.Electrical.Analog.Examples.ChuaCircuit; end T;
