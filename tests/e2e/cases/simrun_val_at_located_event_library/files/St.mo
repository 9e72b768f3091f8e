model St
  Modelica.Blocks.Sources.Step st(height = 2, startTime = 0.2);
end St;
